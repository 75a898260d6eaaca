/*
 * BVolume: a mounted volume, named by its device number.
 */
#ifndef VOLUME_H
#define VOLUME_H

#include <sys/types.h>

#include <SupportDefs.h>


// Pairs a device number with a status code, and can be built without a device, from one or as a
// copy, then given another with SetTo.
class BVolume {
public:
	BVolume();
	BVolume(dev_t device);
	BVolume(const BVolume& volume);
	virtual ~BVolume();

	status_t InitCheck() const;
	status_t SetTo(dev_t device);
	void Unset();

	dev_t Device() const;
	bool IsReadOnly() const;

	bool operator==(const BVolume& volume) const;
	bool operator!=(const BVolume& volume) const;
	BVolume& operator=(const BVolume& volume);

private:
	dev_t device;
	status_t status;
};

#endif // VOLUME_H
