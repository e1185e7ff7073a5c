// A web host in a process of its own, for tests that lower its descriptor limit: started on the
// registry folder given, it prints its workbench address and serves until its input ends. With
// "exhaust" it then takes every descriptor left, so that each accept fails, and says so.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "orchestrator_web/web_host.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <registry folder> serve|exhaust\n", argv[0]);
    return 2;
  }
  using namespace velbrin::orchestrator_web;
  auto started = start_orchestrator_web_server(WebHostOptions{argv[1], std::nullopt, std::nullopt, 0});
  if (!started) {
    std::fprintf(stderr, "%s\n", started.error().c_str());
    return 1;
  }
  auto workbench = (*started)->new_workbench_address();
  if (!workbench) return 1;
  std::printf("%s\n", workbench->c_str());
  std::vector<int> taken;
  if (std::string(argv[2]) == "exhaust") {
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) taken.push_back(fd);
    std::printf("exhausted\n");
  }
  std::fflush(stdout);
  char byte;
  while (::read(STDIN_FILENO, &byte, 1) > 0) {
  }
  for (const int fd : taken) ::close(fd);
  return 0;
}
