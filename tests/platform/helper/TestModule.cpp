// A module for the loader's tests, built with the expected tag, another tag, or none.
#include "platform/QmvModule.h"

#ifdef QMV_TEST_MODULE_TAG
QMV_MODULE_TAG(QMV_TEST_MODULE_TAG);
#endif

extern "C" Q_DECL_EXPORT int qmvProbaWejscie() { return 42; }
