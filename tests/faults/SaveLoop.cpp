/*
 * A program that stores the settings file over and over, for tests that
 * disturb it from outside (a folder turning read-only, a kill at any
 * moment). Record number n is recognisable whole: "ks_deskbardelay" is n
 * and every workspace name is RecordName(n, i), of a length that changes
 * with n, so that a file mixing two records cannot pass for either.
 *
 *   fault_save_loop PATH FIRST COUNT [UID]
 *
 * stores records FIRST, FIRST + 1, ... (COUNT of them; 0 means until
 * killed) and writes "ok n" or "fail n" on standard output after each.
 * With UID, the program first gives up root for that user, whom
 * permissions then bind.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <Message.h>

#include "FaultRecord.h"
#include "SettingsFile.h"


int
main(int argc, char** argv)
{
	if (argc < 4) {
		fprintf(stderr, "usage: %s PATH FIRST COUNT [UID]\n", argv[0]);
		return 64;
	}
	const char* path = argv[1];
	long first = atol(argv[2]);
	long count = atol(argv[3]);
	if (argc > 4) {
		uid_t uid = (uid_t)atol(argv[4]);
		if (setgid(uid) != 0 || setuid(uid) != 0) {
			perror("setuid");
			return 1;
		}
	}
	for (long n = first; count == 0 || n < first + count; n++) {
		BMessage message;
		faults::RecordValues((int32)n).AddTo(&message);
		bool stored = SettingsFile::Store(path, message);
		char line[64];
		int length =
			snprintf(line, sizeof line, "%s %ld\n", stored ? "ok" : "fail", n);
		if (write(1, line, length) != length)
			return 1;
	}
	return 0;
}
