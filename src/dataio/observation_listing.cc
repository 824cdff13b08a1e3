#include "dataio/observation_listing.h"

#include <string>

namespace morvalix {

void ListVariableNames(Console& console, const Workspace& ws) {
  std::string text;
  for (int v = 1; v <= ws.NumberOfVariables; ++v) {
    const std::string& name = ws.name(v);
    text += " " + std::string(name.size() < 12 ? 12 - name.size() : 0, ' ') + name;
    if (v % 6 == 0) text += "\n";
  }
  if (ws.NumberOfVariables % 6 != 0) text += "\n";
  console.Write(text);
}

}  // namespace morvalix
