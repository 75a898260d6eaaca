# Sources of this kit, listed one by one.
