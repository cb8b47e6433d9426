# Qt Test's QVERIFY, QCOMPARE, QTRY_* and QFAIL log and return when they fail; inside
# a GoogleTest test that passes. The tests and benchmarks use GoogleTest assertions
# (and QTest::qWaitFor, which returns whether it waited in vain) only. Run as: cmake -DROOT=<source dir> -P this file.
file(GLOB_RECURSE sources "${ROOT}/tests/*.cpp" "${ROOT}/tests/*.h" "${ROOT}/bench/*.cpp" "${ROOT}/bench/*.h")
set(found "")
foreach(source ${sources})
    file(STRINGS "${source}" lines REGEX "Q(TRY_[A-Z_]+|VERIFY[A-Z0-9_]*|COMPARE|FAIL|EXPECT_FAIL|SKIP|FETCH)[ \t]*\\(")
    foreach(line ${lines})
        string(APPEND found "${source}: ${line}\n")
    endforeach()
endforeach()
if(found)
    message(FATAL_ERROR "Qt Test macros in GoogleTest code (use GoogleTest assertions):\n${found}")
endif()
