#!/bin/sh
# The Japanese guide follows Japanese line breaking: no line opens with a
# small kana, the long-vowel mark or closing punctuation, none ends with an
# opening bracket, and none is wider than 80 columns (a full-width
# character takes two).
export LC_ALL=C.UTF-8
guide=$1
fail=0
if grep -nP '^\s*[ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶーｰ、。，．）」』】〕！？：；・…]' "$guide"; then
    echo "lines above open with a character that may not start a line"; fail=1
fi
if grep -nP '[（「『【〔]$' "$guide"; then
    echo "lines above end with an opening bracket"; fail=1
fi
width=$(wc -L < "$guide")
if [ "$width" -gt 80 ]; then
    echo "a line is $width columns wide"; fail=1
fi
exit $fail
