# Resource targets.
