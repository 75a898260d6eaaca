/*
 * The user's picture for the replicant's icon.
 */
#include "Picture.h"

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>


namespace kestrane {

GdkPixbuf*
LoadUserPicture(const char* hostPath)
{
	if (hostPath == nullptr || hostPath[0] == '\0')
		return nullptr;
	struct stat st;
	if (stat(hostPath, &st) != 0 || !S_ISREG(st.st_mode)
		|| access(hostPath, R_OK) != 0)
		return nullptr;
	// Only the header is read here, not the pixels.
	gint width = 0;
	gint height = 0;
	if (st.st_size > kMaxPictureBytes
		|| gdk_pixbuf_get_file_info(hostPath, &width, &height) == nullptr
		|| width <= 0 || height <= 0
		|| (gint64)width * height > kMaxPicturePixels) {
		fprintf(stderr,
			"Kestrane: not using the picture %s: no picture of at most %lld "
			"pixels and %lld bytes\n",
			hostPath, (long long)kMaxPicturePixels,
			(long long)kMaxPictureBytes);
		return nullptr;
	}
	return gdk_pixbuf_new_from_file_at_size(
		hostPath, kPictureSide, kPictureSide, nullptr);
}

} // namespace kestrane
