/*
 * BVolume: a mounted volume, named by its device number.
 */
#include <Volume.h>

#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <string>

#include "storage/BootVolume.h"


// Holds a device number together with a status that tells whether it was set. Both change together
// in SetTo and Unset, and device is -1 whenever status is not B_OK.
BVolume::BVolume()
	: device(-1),
	  status(B_NO_INIT)
{
}


BVolume::BVolume(dev_t dev)
	: device(-1),
	  status(B_NO_INIT)
{
	SetTo(dev);
}


BVolume::BVolume(const BVolume& volume)
	: device(volume.device),
	  status(volume.status)
{
}


BVolume::~BVolume()
{
}


status_t
BVolume::InitCheck() const
{
	return status;
}


status_t
BVolume::SetTo(dev_t dev)
{
	if (dev == (dev_t)-1) {
		Unset();
		// Replaces the B_NO_INIT left by Unset, so a refused device can be told from a volume that
		// was never set.
		return status = B_BAD_VALUE;
	}
	device = dev;
	return status = B_OK;
}


void
BVolume::Unset()
{
	device = -1;
	status = B_NO_INIT;
}


dev_t
BVolume::Device() const
{
	return device;
}


// Only the boot volume is known by path; other devices read as writable.
bool
BVolume::IsReadOnly() const
{
	if (status != B_OK)
		return false;
	std::string root = BPrivate::BootVolumeRoot();
	struct stat st;
	struct statvfs fs;
	if (stat(root.c_str(), &st) == 0 && st.st_dev == device
		&& statvfs(root.c_str(), &fs) == 0)
		return (fs.f_flag & ST_RDONLY) != 0;
	return false;
}


bool
BVolume::operator==(const BVolume& volume) const
{
	// Status counts too: an unset volume and one that refused -1 differ, though both hold device
	// -1.
	return status == volume.status && device == volume.device;
}


bool
BVolume::operator!=(const BVolume& volume) const
{
	return !(*this == volume);
}


BVolume&
BVolume::operator=(const BVolume& volume)
{
	device = volume.device;
	status = volume.status;
	return *this;
}
