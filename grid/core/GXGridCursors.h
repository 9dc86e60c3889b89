// The grid's own mouse cursors (hidden-line boundaries, header selection, the selection edge,
// the fill handle, dropping and panning), made once and registered under their resource ids.
#pragma once

void GXRegisterGridCursors();
