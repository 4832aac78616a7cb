// The undo history of the schematic: the project's own bytes after each
// change, the kind of change that led to each, and which of them was last
// saved. The window hands it a snapshot (ProjectBytes) after every change;
// a snapshot equal to the one held is no change and makes no step. Undo and
// Redo answer the snapshot to bring back. Loading, New and a calculation
// are not steps: they start the history anew or replace the snapshot held.
//
// Free of Qt, so its rules are tested without a window.
#pragma once

#include <cstddef>
#include <vector>

namespace kmr {

class UndoHistory {
public:
    using Bytes = std::vector<unsigned char>;
    // How many steps are kept; the oldest go first.
    static constexpr size_t kSteps = 128;

    explicit UndoHistory(size_t steps = kSteps) : steps_(steps) {}

    // Forgets every step: `state` is the schematic now, and the one saved.
    void Reset(Bytes state);
    // The schematic became `state` by a change of kind `what`. When it
    // differs from the state held, the held one can be gone back to (one
    // step), steps undone before are forgotten, and the answer is true.
    bool Record(int what, Bytes state);
    // The schematic is `state` now without a change of the user's (a
    // calculation gave its instances their order): no step is made.
    void Replace(Bytes state);

    bool CanUndo() const { return pos_ > 0; }
    bool CanRedo() const { return pos_ + 1 < states_.size(); }
    // The kind of change the next Undo takes back and the next Redo does
    // again; 0 when there is none.
    int UndoWhat() const { return CanUndo() ? whats_[pos_] : 0; }
    int RedoWhat() const { return CanRedo() ? whats_[pos_ + 1] : 0; }
    // One step back or forward: the state to bring back, null when there is
    // no step.
    const Bytes *Undo();
    const Bytes *Redo();

    // The state held now is what the project's file holds.
    void MarkSaved() { saved_ = pos_; hasSaved_ = true; }
    // Whether the state held is the one last saved (or loaded).
    bool AtSaved() const { return hasSaved_ && saved_ == pos_; }
    // Steps that can be undone, and redone.
    size_t UndoCount() const { return pos_; }
    size_t RedoCount() const { return states_.empty() ? 0 : states_.size() - 1 - pos_; }

private:
    size_t steps_;
    std::vector<Bytes> states_; // states_[0] is the oldest kept
    std::vector<int> whats_;    // whats_[i]: the change from states_[i-1] to states_[i]
    size_t pos_ = 0;            // the state held
    size_t saved_ = 0;
    bool hasSaved_ = false;
};

} // namespace kmr
