// Gives the test suites' shared precompiled header a target to be compiled for.
