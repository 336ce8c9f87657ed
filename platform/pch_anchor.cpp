// Anchor for the precompiled Qt headers shared by all targets.
