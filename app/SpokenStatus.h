// The status line and the layout's name as a screen reader says them: the
// caption's bare numbers ("Плитар 108 / 142 / 144") with their meaning in
// words, and the layout's name with its tile count where two layouts share
// the name.
#pragma once

#include <string>
#include <string_view>

namespace plitar {

// "Открытых пар: 54. Осталось костей: 142 из 144." and the caption's notice
// after it; the caption unchanged when it is not a status line.
std::string spokenCaption(std::string_view caption);

// The caption of layout `number` (1..46), with ", 98 костей" after a
// caption that another layout shares; empty for another number.
std::string spokenLayout(int number);

}  // namespace plitar
