#pragma once
// `bedlam tool <name> ...`: the development tools as commands over template files, for level
// designers and riggers working from a shell. Each reads templates (files relative to the working
// folder or absolute; the templates they copy come from the content folder), builds their objects
// without running anything, applies the tool's operation and writes the result as a template to
// the file named by -o, or over its input with --in-place. `bedlam tool --help` lists the tools.
#include <string>
#include <vector>

// The arguments after "tool"; returns the process exit code (0 done, 1 failed, 2 bad arguments).
int RunToolCommand(const std::vector<std::string>& args);
const char* ToolUsageText();
