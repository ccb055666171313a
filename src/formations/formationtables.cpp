/*
 * Static lookup tables for the formation editors: tactic labels, formation-code labels, and the
 * chart of what each code's five rows of back and front cells hold. Each table is built on first
 * use and shared by reference.
 */
#include "formations/formationtables.h"

const LabelTable& TacticsTable()
{
    static const LabelTable table = {
        {0x00, "Best"}, {0x01, "Strong"}, {0x02, "Leader"}, {0x03, "Weak"}, {0xFF, "None"},
    };
    return table;
}

const LabelTable& FormationCodeTable()
{
    // 0xFF is the one code here without a diagram, so the chart has no grid for it.
    static const LabelTable table = {
        {0x00, "00"}, {0x01, "01"}, {0x02, "02"}, {0x03, "03"}, {0x04, "04"}, {0x05, "05"}, {0x06, "06"},
        {0x07, "07"}, {0x08, "08"}, {0x09, "09"}, {0x0A, "0A"}, {0x0B, "0B"}, {0x0C, "0C"}, {0x0D, "0D"},
        {0x0E, "0E"}, {0x0F, "0F"}, {0x10, "10"}, {0x11, "11"}, {0x12, "12"}, {0xFF, "FF"},
    };
    return table;
}

const QVector<FormationDiagram>& formationDiagrams()
{
    // Nineteen diagrams, codes 0x00 to 0x12 in order, so a diagram's index equals its code. Each
    // string is one row, back cell first, where '-' is empty and 'L' is the leader.
    static const QVector<FormationDiagram> chart = {
        {0x00, {"-B", "L-", "-B", "A-", "-B"}}, {0x01, {"-B", "A-", "-A", "L-", "-B"}},
        {0x02, {"BB", "--", "-A", "--", "LB"}}, {0x03, {"-A", "B-", "-L", "B-", "-A"}},
        {0x04, {"-B", "A-", "-B", "L-", "-A"}}, {0x05, {"A-", "-B", "L-", "-B", "A-"}},
        {0x06, {"LB", "--", "AB", "--", "A-"}}, {0x07, {"BA", "--", "A-", "-B", "L-"}},
        {0x08, {"AB", "--", "L-", "--", "AB"}}, {0x09, {"B-", "-A", "B-", "-L", "B-"}},
        {0x0A, {"A-", "-B", "--", "-A", "L-"}}, {0x0B, {"-A", "L-", "--", "-B", "A-"}},
        {0x0C, {"-B", "A-", "--", "A-", "-L"}}, {0x0D, {"A-", "--", "LB", "--", "A-"}},
        {0x0E, {"-A", "B-", "--", "-A", "L-"}}, {0x0F, {"-B", "L-", "--", "-B", "A-"}},
        {0x10, {"-A", "L-", "-B", "B-", "-A"}}, {0x11, {"A-", "-B", "B-", "-L", "A-"}},
        {0x12, {"-B", "--", "L-", "--", "-A"}},
    };
    return chart;
}
