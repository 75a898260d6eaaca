# Replies to the link view's drags from hostile bytes: whole messages and
# bare file names. Nothing may be written outside the named folder.
ks_fuzz(NAME fuzz_drag SOURCES fuzz/FuzzDrag.cpp LIBS urlview)
