/*
 * Byte streams: BDataIO reads and writes in sequence, BPositionIO adds a
 * position, BMemoryIO works on a caller's buffer and BMallocIO on a growing
 * buffer of its own.
 */
#ifndef DATA_IO_H
#define DATA_IO_H

#include <SupportDefs.h>


class BDataIO {
public:
	BDataIO();
	virtual ~BDataIO();

	// Both return the number of bytes moved, 0 at the end, or a negative
	// status.
	virtual ssize_t Read(void* buffer, size_t size) = 0;
	virtual ssize_t Write(const void* buffer, size_t size) = 0;

private:
	BDataIO(const BDataIO&) = delete;
	BDataIO& operator=(const BDataIO&) = delete;
};


class BPositionIO : public BDataIO {
public:
	BPositionIO();
	virtual ~BPositionIO() override;

	// Read and Write work at the current position and advance it.
	virtual ssize_t Read(void* buffer, size_t size) override;
	virtual ssize_t Write(const void* buffer, size_t size) override;

	// ReadAt and WriteAt leave the current position alone.
	virtual ssize_t ReadAt(off_t position, void* buffer, size_t size) = 0;
	virtual ssize_t WriteAt(
		off_t position, const void* buffer, size_t size) = 0;

	// seekMode is SEEK_SET, SEEK_CUR or SEEK_END; returns the new position
	// or a negative status.
	virtual off_t Seek(off_t position, uint32 seekMode) = 0;
	virtual off_t Position() const = 0;

	virtual status_t SetSize(off_t size);
	virtual status_t GetSize(off_t* size) const;
};


class BMemoryIO : public BPositionIO {
public:
	BMemoryIO(void* buffer, size_t length);
	BMemoryIO(const void* buffer, size_t length);
	virtual ~BMemoryIO() override;

	virtual ssize_t ReadAt(off_t position, void* buffer, size_t size) override;
	virtual ssize_t WriteAt(
		off_t position, const void* buffer, size_t size) override;

	virtual off_t Seek(off_t position, uint32 seekMode) override;
	virtual off_t Position() const override;

	// Only shrinks or grows within the buffer given to the constructor.
	virtual status_t SetSize(off_t size) override;

private:
	// The memory, its size and the position, private to the implementation.
	struct Data;
	Data* data;
};


class BMallocIO : public BPositionIO {
public:
	BMallocIO();
	virtual ~BMallocIO() override;

	virtual ssize_t ReadAt(off_t position, void* buffer, size_t size) override;
	virtual ssize_t WriteAt(
		off_t position, const void* buffer, size_t size) override;

	virtual off_t Seek(off_t position, uint32 seekMode) override;
	virtual off_t Position() const override;
	virtual status_t SetSize(off_t size) override;

	void SetBlockSize(size_t blockSize);

	const void* Buffer() const;
	size_t BufferLength() const;

private:
	// The buffer, its sizes and the position, private to the implementation.
	struct Data;
	Data* data;
};

#endif // DATA_IO_H
