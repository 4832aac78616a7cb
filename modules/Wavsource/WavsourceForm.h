// The wave-file source's setup dialog: the file chosen with Open and its
// parameters, the channel of a stereo file, the start time with its track
// bar over the run's duration, the rate conversion, and the buttons that
// play the file and show it in the viewer and the spectrum program. It works
// on a copy of the whole instance, which OK writes back.
#pragma once

#include "SoundFileForm.h"
#include "Wavsource.h"

class QCheckBox;
class QLabel;

class TFormFile : public kmd::SetupForm {
public:
    TFormFile(Wavsource &instance, const kmd::FormContext &context);

    QGroupBox *FileNameBox; // "Filename"
    QLineEdit *FileNameEdit;
    QPushButton *BtnOpen;
    QGroupBox *ParamsBox;   // "File parameters"
    QLabel *RateCaption, *BitsCaption, *DurationCaption, *StereoCaption;
    QLabel *RateLabel, *BitsLabel, *DurationLabel, *StereoLabel;
    kmd::RadioGroup *ChannelGroup; // "Channel", shown for a stereo file only
    QGroupBox *StartBox;           // "Start of playing (sec)"
    QLineEdit *StartEdit;
    QSlider *StartTrackBar;
    QGroupBox *ConvertBox;         // "Frequency conversion"
    QCheckBox *ConvertCheck;
    QPushButton *BtnPlay;
    QPushButton *BtnStop;
    QPushButton *BtnView;
    QPushButton *BtnSpectrum;

private:
    void Apply() override;
    void OpenClick();
    void RefreshParameters();
    std::string CopyFile() const; // the copy's file as the source opens it

    Wavsource &instance_;
    Wavsource copy_;        // the dialog's copy of the whole instance
    bool stereo_ = false;   // the copy's file has two channels
    double duration_ = 0.0; // its duration in seconds
    kmd::TrackedNumber start_;
};
