// The source of the object library that holds the test suites' shared precompiled header.
