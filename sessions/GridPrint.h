// Printing and print preview of a grid window as its program's Print and Print Preview
// commands run them: the grid's own printing through the framework's page loop, into a PDF
// file and into a preview's pages.
#pragma once

#include <string>

class CGXGridCore;

namespace sessions {

// Prints every page of the grid into `pdf`; false when a page failed.
bool PrintGrid(CGXGridCore& grid, const std::string& pdf);
// Renders the grid's pages as a print preview does; the number of pages shown.
int PreviewGrid(CGXGridCore& grid);

}  // namespace sessions
