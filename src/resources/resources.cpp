// Anchor for the compiled-in resources: the .qrc files of this folder are
// compiled into this object library and linked into every executable.
