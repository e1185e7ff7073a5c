#pragma once

// The in-process mode of key_latency: the application in the benchmark's own process, the key's
// time split at the moment the echo reaches the screen model.
int key_latency_in_process(int argc, char** argv);
