#pragma once
// The searches of a list page: one filter on the list at a time, built from
// what was typed in a search box.

#include <QString>

class ClientDataSet;

namespace ListFilter {

// `expression` replaces whatever filtered the list.
void apply(ClientDataSet* list, const QString& expression);
// "FIELD = 'text'": the typed text exactly.
QString equal(const QString& field, const QString& text);
// "FIELD = 123" for a number column; typed text that is no whole number
// names no row, so the expression matches none.
QString number(const QString& field, const QString& text);
// The operand of a LIKE finding the text anywhere, in upper case as stored.
QString containing(const QString& text);
// "FIELD CONTAINING 'text'": rows whose field holds the typed text anywhere,
// in any case; "%" and "_" are plain characters here.
QString containingText(const QString& field, const QString& text);

} // namespace ListFilter
