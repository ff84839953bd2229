#pragma once
// Host test mode as the module sees it.

// The host's regression-test mode (brimlow --regtest); separate from the host's own test mode.
bool tst_is_regtest_mode();
