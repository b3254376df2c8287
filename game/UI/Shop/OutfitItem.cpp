#include "UI/Shop/OutfitItem.h"
