/*
 * BFile copies: the same file opened again with the same access.
 */
#include <File.h>

#include "storage/StoragePrivate.h"


BFile::BFile(const BFile& file)
	: BNode(),
	  fileData(new FileData)
{
	*this = file;
}


BFile&
BFile::operator=(const BFile& file)
{
	if (this == &file)
		return *this;
	Unset();
	fileData->mode = 0;
	if (file.status != B_OK) {
		status = file.status;
		return *this;
	}
	// Creating, erasing or failing again would change or refuse the file.
	std::string hostPath = file.data->hostPath;
	OpenHost(hostPath.c_str(),
		file.fileData->mode
			& ~(B_CREATE_FILE | B_ERASE_FILE | B_FAIL_IF_EXISTS));
	return *this;
}
