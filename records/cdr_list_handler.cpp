// Call records (placeholder: keeps nothing yet).
#include "records/cdr_list_handler.h"

bool spCDRListHandler::Init(spMainFrame*)
{
    return true;
}
