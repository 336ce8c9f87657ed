#pragma once
// The suite's controls as Qt widgets.
