// One file upload to the switcher as its caller holds it.
#include "Upload.h"

void Upload::finish(Failure reason)
{
    finished = true;
    failureReason = reason;
    emit finishedSig();
}
