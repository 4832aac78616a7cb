/*
 * Loads plug-in module types from one or more folders into the type list, logging each attempt,
 * and picks the first free default project name. For each folder the scan sets it on the types,
 * lists its plug-in files and accepts a file only if PluginNameFree and then LoadType succeed. An
 * accepted type gets a toolbar picture and a button place. The running count n numbers the log
 * entries and is the answer.
 */
#include "Startup.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "Cp1251.h"
#include "Host.h"

namespace kmr {

namespace {

// The start-up log: each line ends with a line feed and goes to the disk at
// once. Without a file nothing is written.
class StartupLog {
public:
    // Mode wb replaces an older log; a failed open leaves file_ null, and every Line then does
    // nothing.
    explicit StartupLog(const std::string &path) : file_(std::fopen(path.c_str(), "wb")) {}
    ~StartupLog() {
        if (file_) std::fclose(file_);
    }
    void Line(const std::string &text) {
        if (!file_) return;
        std::fputs(text.c_str(), file_);
        std::fputc('\n', file_);
        // Flushing each line keeps what was logged on the disk even if start-up stops later.
        std::fflush(file_);
    }

private:
    std::FILE *file_;
};

const std::string kRule(44, '-');

} // namespace

int ScanModules(AVMODULES &types, const std::string &logPath, const AddButtonPicture &addPicture) {
    return ScanModules(types, {types.Folder()}, logPath, addPicture);
}

int ScanModules(AVMODULES &types, const std::vector<std::string> &folders, const std::string &logPath,
                const AddButtonPicture &addPicture) {
    StartupLog log(logPath);
    log.Line(kRule);
    int n = 0;
    for (const std::string &folder : folders) {
        types.SetFolder(folder);
        for (const std::string &name : ListPluginFiles(folder)) {
            log.Line("Загрузка модуля:" + name);
            std::string why;
            if (!PluginNameFree(types, name, &why) || !types.LoadType(name, &why)) {
                log.Line("        Не удалось добавить...");
                log.Line("        " + why);
                log.Line(kRule);
                continue;
            }
            // The type just accepted took the first free entry: the last one.
            const int t = types.CountTypes() - 1;
            MODULE_TYPE &type = types.GetType(t);
            const char *tip = kmr::plugin::ToolTip(type);
            log.Line("        Добавлен номер " + std::to_string(n));
            log.Line("        Назначение: " + Cp1251ToUtf8(tip ? tip : ""));
            // Without a Tool picture or without a callback, the picture counts as refused (-1).
            const int picture = type.Tool && addPicture ? addPicture(*type.Tool) : -1;
            if (picture < 0) {
                log.Line("        Проблема с кнопкой в ToolBar");
                // The type still counts in n; it only keeps ToolImage and PanelPos as they were.
                ++n;
                continue;
            }
            type.ToolImage = picture;
            type.PanelPos = n;
            ++n;
            log.Line(kRule);
        }
    }
    return n;
}

std::string FreeProjectName() {
    std::error_code ec;
    // exists with an error code answers false when the check itself fails, so such a name is taken
    // as free.
    if (!std::filesystem::exists("default.kpj", ec)) return "default.kpj";
    for (int i = 0; i <= 255; ++i) {
        std::string name = "default" + std::to_string(i) + ".kpj";
        if (!std::filesystem::exists(name, ec)) return name;
    }
    return std::string();
}

} // namespace kmr
