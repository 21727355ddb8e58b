// Writes a dataset in the ADO XML persistence format (the rowset schema
// followed by one z:row element a record), as ADO's Save to XML does.
#pragma once

#include <ostream>

namespace quarnel {

class Dataset;

// Writes every record from the first on; the cursor ends after the last.
void writeAdoXml(Dataset& dataset, std::ostream& out);

}  // namespace quarnel
