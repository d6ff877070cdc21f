// A plug-in for the attach protocol tests: attach answers what VQAD_TEST_PLUGIN_ANSWER says;
// detach counts its calls in VQAD_TEST_PLUGIN_DETACHED.
#include <cstdlib>
#include <string>

extern "C" {
int VQadPluginAttach() {
  const char* v = std::getenv("VQAD_TEST_PLUGIN_ANSWER");
  return v ? std::atoi(v) : 1;
}
int VQadPluginDetach() {
  const char* v = std::getenv("VQAD_TEST_PLUGIN_DETACHED");
  const int n = (v ? std::atoi(v) : 0) + 1;
  setenv("VQAD_TEST_PLUGIN_DETACHED", std::to_string(n).c_str(), 1);
  return 1;
}
}
