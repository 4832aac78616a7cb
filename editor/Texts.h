// The interface texts the editor shows: Text(number) gives the text of the
// loaded language table (engine/lang), and the numbers have names after what
// they say. The run check's messages are named in engine/Run.h.
#pragma once

#include <QString>

#include "Strings.h"

namespace kmr {

// The text `number` of the interface language, as shown on the screen.
inline QString Text(int number) { return QString::fromUtf8(GetString(number)); }

// A caption that keeps its own text in every language (the debug menu).
constexpr int kNoText = 0;

// The status line; the pieces are joined with numbers as they stand.
constexpr int kTextNet = 2; // "Net "
constexpr int kTextSegment = 3; // ", segment "
constexpr int kTextModule = 4; // "Module "
constexpr int kTextCalculationStarted = 5; // "Calculation started..."
constexpr int kTextCalculating = 6; // "Calculating: "
constexpr int kTextCalculatedIn = 18; // "Calculated in "
constexpr int kTextCalculationCancelled = 19; // "Calculation cancelled"
constexpr int kTextSecondsUnit = 74; // " s"

// The main window's menus and context menus.
constexpr int kMenuFile = 37; // "&File"
constexpr int kMenuOpen = 28; // "&Open"
constexpr int kMenuSave = 126; // "&Save"
constexpr int kMenuSaveAs = 29; // "Save &as..."
constexpr int kMenuNew = 30; // "&New"
constexpr int kMenuPrint = 132; // "&Print..."
constexpr int kMenuExit = 31; // "E&xit"
constexpr int kMenuModules = 32; // "&Modules"
constexpr int kMenuSettings = 33; // "&Settings"
constexpr int kMenuParameters = 134; // "&Parameters..."
constexpr int kMenuRaisedButtons = 133; // "&Raised toolbar buttons"
constexpr int kMenuDecoration = 38; // "&Decoration"
constexpr int kMenuAddText = 39; // "Add &text"
constexpr int kMenuWindow = 101; // "&Window"
constexpr int kMenuModuleInspector = 100; // "Module &inspector"
constexpr int kMenuWizard = 117; // "Module &wizard"
constexpr int kMenuLessons = 127; // "&Lessons"
constexpr int kMenuBegin = 128; // "&Begin"
constexpr int kMenuContinue = 129; // "&Continue"
constexpr int kMenuHelp = 40; // "&Help"
constexpr int kMenuContents = 118; // "&Contents"
constexpr int kMenuHints = 41; // "&Hints"
constexpr int kMenuAbout = 42; // "&About..."
constexpr int kMenuSetup = 43; // "&Setup..."
constexpr int kMenuDelete = 44; // "&Delete"
constexpr int kMenuEdit = 45; // "&Edit..."
constexpr int kMenuInspector = 92; // "&Inspector"
constexpr int kMenuCopy = 102; // "&Copy"
constexpr int kMenuInspectorEntry = 103; // "&Inspector"
constexpr int kMenuPaste = 104; // "&Paste"
constexpr int kMenuModuleHelp = 106; // "&Help"
constexpr int kMenuModuleAbout = 107; // "&About..."
constexpr int kMenuToModuleWindow = 135; // "Move to module &window"
constexpr int kMenuEditing = 163; // "&Edit" (the menu of Undo and Redo)
constexpr int kMenuUndo = 164; // "&Undo"
constexpr int kMenuRedo = 165; // "&Redo"

// The kinds of change the undo history keeps, each named by the text that
// follows "Undo: " and "Redo: " in the Edit menu.
constexpr int kUndoPlaceModule = 166; // "placing a module"
constexpr int kUndoMoveModule = 167; // "moving a module"
constexpr int kUndoDeleteModule = 168; // "deleting a module"
constexpr int kUndoPasteModule = 169; // "pasting a module"
constexpr int kUndoLayWire = 170; // "laying a wire"
constexpr int kUndoDragJunction = 171; // "dragging a wire junction"
constexpr int kUndoDeleteSegment = 172; // "deleting a wire segment"
constexpr int kUndoDeleteNet = 173; // "deleting a net"
constexpr int kUndoSplitWire = 174; // "splitting a wire"
constexpr int kUndoTurnWire = 175; // "turning a wire"
constexpr int kUndoAddText = 176; // "adding a text"
constexpr int kUndoMoveText = 177; // "moving a text"
constexpr int kUndoEditText = 178; // "editing a text"
constexpr int kUndoDeleteText = 179; // "deleting a text"
constexpr int kUndoModuleSetup = 180; // "setting up a module"
constexpr int kUndoInspector = 181; // "a change in the module inspector"
constexpr int kUndoParameters = 182; // "the calculation parameters"

// File commands and their messages.
constexpr int kTextOpenProject = 22; // "Open project"
constexpr int kTextCannotLoad = 23; // "The project cannot be loaded: the file cannot be read or ..."
constexpr int kTextLoadingError = 24; // "Loading error"
constexpr int kTextNewProject = 26; // "New project"
constexpr int kTextFileExists = 27; // "A file with this name already exists. Start a new project..."
constexpr int kTextSaveProjectAs = 46; // "Save project as"
constexpr int kTextCannotSave = 47; // "The project cannot be saved."
constexpr int kTextSavingError = 48; // "Saving error"
constexpr int kTextWizardNotStarted = 119; // "The module wizard cannot be started"
constexpr int kTextReadOnlyProject = 124; // "Read-only project"
constexpr int kTextSaveOverReadOnly = 125; // "This project is read-only. Save over it anyway?"
constexpr int kTextTypeNotInstalled = 131; // "This module type is not installed, so the project cannot ..."
constexpr int kTextSaveElsewhere = 144; // "The project could not be saved. Save it under another nam..."

// The drawing area: a new text label, the join question, the mode buttons' hints (84..89 in the order of the modes).
constexpr int kTextNewLabel = 25; // "Text"
constexpr int kTextJoinNets = 90; // "The wire ends on another net. Join the two nets?"
constexpr int kTextModeHintMain = 84; // "Main mode: choose and place modules"

// The settings dialog (the rates 79..81 and the languages 109..116 in order).
constexpr int kTextSettingsTitle = 36; // "Settings"
constexpr int kTextCalculationPage = 76; // "Calculation"
constexpr int kTextDuration = 77; // "Sound duration (s)"
constexpr int kTextSampleRate = 78; // "Sample rate"
constexpr int kTextRate11025 = 79; // "11025 Hz (radio broadcast)"
constexpr int kTextRate22050 = 80; // "22050 Hz (tape recorder)"
constexpr int kTextRate44100 = 81; // "44100 Hz (compact disc)"
constexpr int kTextLimitSignal = 98; // "Limit the signal"
constexpr int kTextAutoSave = 34; // "Save changes automatically on exit"
constexpr int kTextAutoLoad = 35; // "Open the last project at start-up"
constexpr int kTextLanguagePage = 91; // "Language"
constexpr int kTextLanguageRussian = 109; // "Russian"
constexpr int kTextFileOptionsPage = 108; // "File options"
constexpr int kTextProgramOptionsPage = 136; // "Program options"
constexpr int kTextWaveViewer = 137; // "WAV file viewer"
constexpr int kTextSpectrumAnalyser = 138; // "Spectrum analyser"
constexpr int kTextBuiltIn = 139; // "Built-in"
constexpr int kTextExternal = 140; // "External"
constexpr int kTextSegConvertion = 141; // "Turn slanted wires into right angles"
constexpr int kTextCancel = 82; // "&Cancel"
constexpr int kTextOK = 83; // "&OK"
constexpr int kTextLongestDuration = 143; // "At most %s s can be calculated."

// Messages, questions and the progress window.
constexpr int kTextStopFailed = 160; // modules that could not finish their files, listed after it
constexpr int kTextHelpBack = 161; // "&Back" (help window)
constexpr int kTextHelpForward = 162; // "&Forward" (help window)
constexpr int kTextMessageTitle = 55; // "Message"
constexpr int kTextMessageOK = 56; // "&OK"
constexpr int kTextSaveChangesTitle = 120; // "Save changes"
constexpr int kTextNo = 121; // "&No"
constexpr int kTextYes = 122; // "&Yes"
constexpr int kTextSchematicChanged = 123; // "The schematic has been changed. Save the changes?"
constexpr int kTextProgressTitle = 68; // "Calculating"
constexpr int kTextModulesCount = 69; // "Modules:"
constexpr int kTextNetsCount = 70; // "Nets:"
constexpr int kTextSegmentsCount = 71; // "Segments:"
constexpr int kTextProgressCancel = 72; // "&Cancel"
constexpr int kTextProgress = 73; // "Progress"
constexpr int kTextProgramTitle = 130; // "Kelmora 4.0 — a laboratory for building and calculating s..."

// The text label editor.
constexpr int kTextLabelEditorTitle = 57; // "Text editor"
constexpr int kTextAlignment = 58; // "Alignment"
constexpr int kTextAlignLeft = 59; // "Left"
constexpr int kTextAlignRight = 60; // "Right"
constexpr int kTextAlignCentre = 61; // "Centre"
constexpr int kTextTransparent = 62; // "&Transparent"
constexpr int kTextLabelWidth = 63; // "&Width"
constexpr int kTextLabelHeight = 64; // "&Height"
constexpr int kTextBackgroundColour = 65; // "&Background colour"
constexpr int kTextLabelFont = 66; // "&Font"
constexpr int kTextAutoSize = 67; // "&Auto size"

// The module inspector, the panel configuration and the module's about window.
constexpr int kTextInspectorTitle = 93; // "Module inspector"
constexpr int kTextNameRow = 94; // "Name"
constexpr int kTextAmplitudeRow = 95; // "Amplitude"
constexpr int kTextPropertyColumn = 96; // "Property"
constexpr int kTextValueColumn = 97; // "Value"
constexpr int kTextPanelConfiguration = 99; // "Module panel configuration"
constexpr int kTextAboutModule = 105; // "About the module"

} // namespace kmr
