/*
 * Holds states_ and whats_ as parallel vectors, with pos_ the state held and saved_ the saved one;
 * Record cuts the redo tail before appending, and Undo and Redo only move pos_ and point into
 * states_.
 */
#include "Undo.h"

#include <utility>

namespace kmr {

void UndoHistory::Reset(Bytes state) {
    states_.clear();
    whats_.clear();
    states_.push_back(std::move(state));
    whats_.push_back(0);
    pos_ = 0;
    MarkSaved();
}

bool UndoHistory::Record(int what, Bytes state) {
    if (states_.empty()) {
        Reset(std::move(state));
        hasSaved_ = false;
        return false;
    }
    // Compared with the state held, not the newest one, so after an undo an unchanged snapshot
    // keeps the redo steps.
    if (state == states_[pos_]) return false;
    states_.resize(pos_ + 1);
    whats_.resize(pos_ + 1);
    if (hasSaved_ && saved_ > pos_) hasSaved_ = false; // the saved state was undone and is gone
    states_.push_back(std::move(state));
    whats_.push_back(what);
    ++pos_;
    // The oldest state goes once there are more steps than are kept.
    while (states_.size() > steps_ + 1) {
        states_.erase(states_.begin());
        whats_.erase(whats_.begin());
        --pos_;
        // Erasing index 0 shifts saved_ down by one; once the saved state itself is erased, no
        // state held matches the file.
        if (hasSaved_ && saved_ == 0)
            hasSaved_ = false;
        else if (hasSaved_)
            --saved_;
    }
    return true;
}

void UndoHistory::Replace(Bytes state) {
    if (states_.empty()) {
        Reset(std::move(state));
        hasSaved_ = false;
        return;
    }
    states_[pos_] = std::move(state);
}

const UndoHistory::Bytes *UndoHistory::Undo() {
    if (!CanUndo()) return nullptr;
    return &states_[--pos_];
}

const UndoHistory::Bytes *UndoHistory::Redo() {
    if (!CanRedo()) return nullptr;
    return &states_[++pos_];
}

} // namespace kmr
