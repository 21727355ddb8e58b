// ComposeQuery's reading of a design: fills the engine's clause lists from
// the grid and the canvas.
#pragma once

#include "builder/model/vqb_area.h"
#include "builder/model/vqb_engine.h"
#include "builder/model/vqb_grid.h"

namespace quarnel {

// The operator texts written into SQL, by JoinOperator.
const char* joinOperatorText(int joinOperator);
// " LEFT OUTER JOIN " and the like, by JoinKind (empty for inner).
const char* joinKindText(int joinKind);

// False when the grid is empty (lists untouched) or no column is shown
// (lists left cleared); the caller shows "Nessuna colonna selezionata.".
bool fillClauseLists(const TVQBArea& area, const TVQBGrid& grid, TVQBEngine& engine);

}  // namespace quarnel
