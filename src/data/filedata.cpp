// File data sources (the Jet / ACE kinds): not readable yet.
#include "data/filedata.h"

#include "data/dataerror.h"
#include "data/session.h"

namespace quarnel {

std::shared_ptr<Session> openFileDataSession(const ConnectionString& cs) {
    throw DataError("I dati da file (" + cs.value("Provider") +
                    ", Extended Properties=" + cs.value("Extended Properties") +
                    ") non sono ancora supportati in questa versione.");
}

}  // namespace quarnel
