// A plug-in for the attach protocol tests: attach answers what VQAD_TEST_PLUGIN_ANSWER says.
#include <cstdlib>

extern "C" {
int VQadPluginAttach() {
  const char* v = std::getenv("VQAD_TEST_PLUGIN_ANSWER");
  return v ? std::atoi(v) : 1;
}
int VQadPluginDetach() { return 1; }
}
