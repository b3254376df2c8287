#include "Storage/JsonRecord.h"
