// The precompiled header target needs a source of its own.
