#pragma once
// The rows of a read-only list, worked out as they are asked for from a
// compact form of what was read, instead of held as one variant per value.
// A list of a hundred thousand rows then opens without building them all:
// the grid asks only for the rows on screen.

#include "data/FieldType.h"

class RowSource {
public:
    virtual ~RowSource() = default;
    virtual QVector<ColumnInfo> columns() const = 0;
    virtual int rowCount() const = 0;
    // The value at a row and column, as a read of the query would give it.
    // Called from the thread that owns the cache only.
    virtual QVariant value(int row, int column) const = 0;
};
