// What the views ask of the tools above them. The tool dispatcher installs the door when the
// library loads (TVQadGlobal::SetToolDoor); the views never name a tool class.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TVFrm;

// A registered tool as a view lists it.
struct TVQadToolEntry {
  std::string name;
  std::string caption;
  std::uint16_t shortcut = 0;
};

class TVQadToolDoor {
 public:
  virtual ~TVQadToolDoor() = default;
  // A key-in typed in view; 0 when a tool took it.
  virtual int StartKeyIn(const std::string& keyin, TVFrm* view) = 0;
  // The registered tools in registration order.
  virtual std::vector<TVQadToolEntry> ListTools() const = 0;
  // The current tool draws its own state into view; an error becomes an error box.
  virtual void DrawCurrentTool(TVFrm* view) = 0;
  // Tools working in view let go of it (the view closes).
  virtual void ForgetView(TVFrm* view) = 0;
};
