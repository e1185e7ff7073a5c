#pragma once

// The in-process mode of gui_throughput: a pane of the application in the benchmark's own
// process, beside the headless terminal session.
int gui_throughput_in_process(int argc, char** argv);
