// A screen that is a list of text lines with a last line "Back", worked like
// the button screens: the arrow keys and Enter, or the reticle over a line
// and a click. The records and the level choice are such lists.
#pragma once

#include <string>
#include <vector>

#include "menu/base_menu.h"

class TListMenu : public TBaseMenu {
public:
    using TBaseMenu::TBaseMenu;

    void Init(const TMenuTextures& textures) override { this->textures = textures; }
    void UpdateMouse() override;
    bool EscapeGoesBack() const override { return true; }

    // Shown under the list: why the chosen line could not be used.
    void SetProblem(std::string problem) { problem_ = std::move(problem); }
    const std::string& Problem() const { return problem_; }

protected:
    // The number of lines before "Back"; maxSelection is that plus one.
    virtual size_t LineCount() const = 0;
    // "Back" is chosen (the action is then maBack).
    bool BackChosen() const { return static_cast<size_t>(selection) == LineCount() + 1; }
    // The line chosen (from 0), or LineCount() for none.
    size_t ChosenIndex() const;

    // The screen's frame: the title and its help, the column headings over
    // the lines, each line's cells at the columns (the first marked when
    // selected), "Back" and the problem under them. `columns` are fractions
    // of the width.
    void DrawList(const std::string& title, const std::vector<float>& columns, const std::vector<std::string>& headings,
                  const std::vector<std::vector<std::string>>& cells) const;
    // The window pixel row of line `index` ("Back" is LineCount()).
    int RowY(size_t index) const;

    std::string problem_;
};
