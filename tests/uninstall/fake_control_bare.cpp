// A control module built before it had a registration entry point.
extern "C" __attribute__((visibility("default"))) int FakeControlVersion() { return 1; }
