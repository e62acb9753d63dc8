#include "support/TestHelpers.h"

#include <gtest/gtest.h>
