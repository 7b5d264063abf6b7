# What every language's install.iff shares, and the languages shipped; tools and tests take the
# text count and the unused ids from here and nowhere else.
# A new text id: raise STARLANCE_TEXT_COUNT and add its line to every data/install*.txt.
# A new language: its source data/install.<code>.txt and its code in STARLANCE_LANGUAGES.

# Texts 0 to STARLANCE_TEXT_COUNT - 1.
set(STARLANCE_TEXT_COUNT 191)
# Ids the program never reads (single ids and inclusive ranges); their texts stay empty, so that
# later ids keep their numbers.
set(STARLANCE_UNUSED_TEXT_IDS 0 13 27 45-50 53 55 62-69 99-129 132-134 137-140 150-160 163-168)
# The first is the default product's language (source data/install.txt).
set(STARLANCE_LANGUAGES en de fr es it)
