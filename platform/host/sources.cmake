# The seam to the display: the headless host and the GTK host.
include(host/headless.cmake OPTIONAL)
include(host/gtk.cmake OPTIONAL)
