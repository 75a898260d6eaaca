# Flattened messages from hostile bytes: both readers, then a round trip.
ks_fuzz(NAME fuzz_message SOURCES fuzz/FuzzMessage.cpp LIBS platform)
