/*
 * Fills and reads the descriptor table an inspector shows for one instance. DescribeInstance
 * clears the table, puts the instance's user name and amplitude in the first two records, then
 * hands the table to the type's plug-in. Rows are numbered from 1, and the rows in use run up to
 * the first _NONE record. CommitRow and EnterRow reach a record only through RowRecord, so a row
 * outside 1..rows gives an empty answer and touches nothing. InstanceListNames makes one caption
 * for each instance slot.
 */
#include "Insprows.h"

#include <cstring>

namespace kmr {

void ClearDescriptors(DESCRIPTOR *descr) {
    std::memset(static_cast<void *>(descr), 0, sizeof(DESCRIPTOR) * kDescriptorCount);
}

int DescriptorRows(const DESCRIPTOR *descr) {
    int n = 0;
    while (n < kInspectorRows && descr[n].Type != _NONE) ++n;
    return n;
}

bool DescribeInstance(DESCRIPTOR *descr, const AVMODULES &types, MODULE *m, const char *nameLabel,
                      const char *ampLabel) {
    // A null instance, or one whose type is not loaded, leaves the table as it was and answers
    // false.
    if (!m) return false;
    const MODULE_TYPE &type = types.GetType(m->Index);
    if (!type.Loaded()) return false;
    ClearDescriptors(descr);
    // The name row points at the instance's own buffer together with its size, so an edit of this
    // row writes straight into UserName.
    descr[0].SetCharPtr(nameLabel, m->UserName, sizeof m->UserName);
    descr[1].SetDouble(ampLabel, m->amp);
    kmr::plugin::Describe(type, m);
    return true;
}

namespace {

// The row's record, or null for a row beyond those in use.
DESCRIPTOR *RowRecord(DESCRIPTOR *descr, int rows, int row) {
    // Row 1 is descr[0]. With rows = 3, row 3 gives descr[2] and row 4 gives null; a count above
    // kInspectorRows gives null for every row.
    return row >= 1 && row <= rows && rows <= kInspectorRows ? &descr[row - 1] : nullptr;
}

} // namespace

std::string RowText(const DESCRIPTOR *d) {
    if ((d->Type == _CHARPTR || d->Type == _FILENAME) && d->Param && d->buflen > 0) {
        const char *text = static_cast<const char *>(d->Param);
        // Text rows are read from their buffer, and the length is bounded by buflen, so a buffer
        // with no terminator is never read past its end.
        return std::string(text, strnlen(text, size_t(d->buflen)));
    }
    return GetText(d);
}

std::string CommitRow(DESCRIPTOR *descr, int rows, int row, const std::string &text) {
    DESCRIPTOR *d = RowRecord(descr, rows, row);
    if (!d) return {};
    // Unchanged text is answered as it is, and SetText is not called.
    if (text == RowText(d)) return text;
    if (!SetText(d, text.c_str())) return {};
    // The answer is read back from the record, so the caller sees the form that was actually
    // stored.
    return RowText(d);
}

std::string EnterRow(DESCRIPTOR *descr, int rows, int row, const std::string &text, void *instance) {
    DESCRIPTOR *d = RowRecord(descr, rows, row);
    if (!d || !Activate(d, text.c_str(), instance)) return {};
    return RowText(d);
}

std::vector<std::string> InstanceListNames(const MODULES &scheme) {
    std::vector<std::string> names;
    const int n = scheme.CountInstances();
    for (int k = 1; k <= n; ++k) {
        const MODULE *m = scheme.Get(k);
        if (m && m->UserName[0]) {
            names.emplace_back(m->UserName, strnlen(m->UserName, sizeof m->UserName));
            continue;
        }
        // An empty slot, or one whose type is not loaded, is listed as "?".
        const MODULE_TYPE *type = m ? &scheme.Types().GetType(m->Index) : nullptr;
        if (!type || !type->Loaded()) {
            names.emplace_back("?");
            continue;
        }
        const char *tip = kmr::plugin::ToolTip(*type);
        // The type's tooltip followed by the slot number: the tooltip "Gain" in slot 3 gives "Gain
        // 3", and no tooltip gives " 3".
        names.push_back(std::string(tip ? tip : "") + " " + std::to_string(k));
    }
    return names;
}

} // namespace kmr
