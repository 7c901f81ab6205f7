// The aggregate ZELMAR_SUM that SUM(<field>) of a statement runs as: SQLite's SUM adds the values in
// binary floating point, so a total of many amounts in hryvnias and kopecks can come out with binary
// noise; ZELMAR_SUM adds them as the decimals they are (ExactDecimal). Like SUM it skips empty
// fields and gives NULL over no values.
#pragma once

struct sqlite3;

class ExactSum {
public:
    static int registerOn(sqlite3* db);
};
