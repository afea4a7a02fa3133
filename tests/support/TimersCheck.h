#pragma once

// After each test, checks that the framework's timers still run in this process, and fails the
// test that stopped them (TimersCheck.cpp says how a test does). Call after InitGoogleTest.
void checkTimersAfterEachTest();
