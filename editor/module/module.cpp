// The control module libQBKMakerCtl.so: its exports (class factory and registration) live here.
