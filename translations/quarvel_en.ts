<?xml version='1.0' encoding='utf-8'?>
<TS version="2.1" language="en_US">
<context>
    <name>Catalogue</name>
    <message numerus="yes">
        <source>In the file: %1, %n bytes.</source>
        <translation>
            <numerusform>In the file: %1, %n byte.</numerusform>
            <numerusform>In the file: %1, %n bytes.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ChangeFieldsWindow</name>
    <message numerus="yes">
        <source>%n fields</source>
        <translation>
            <numerusform>%n field</numerusform>
            <numerusform>%n fields</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>in %n records will change</source>
        <translation>
            <numerusform>in %n record will change</numerusform>
            <numerusform>in %n records will change</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n values held to their range</source>
        <translation>
            <numerusform>%n value held to its range</numerusform>
            <numerusform>%n values held to their range</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n fields without a label left alone</source>
        <translation>
            <numerusform>%n field without a label left alone</numerusform>
            <numerusform>%n fields without a label left alone</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n fields changed.</source>
        <translation>
            <numerusform>%n field changed.</numerusform>
            <numerusform>%n fields changed.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CheckWindow</name>
    <message numerus="yes">
        <source>%n value(s) or list(s) look wrong.</source>
        <translation>
            <numerusform>%n value or list looks wrong.</numerusform>
            <numerusform>%n value(s) or list(s) look wrong.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Differences</name>
    <message numerus="yes">
        <source>%n bytes</source>
        <translation>
            <numerusform>%n byte</numerusform>
            <numerusform>%n bytes</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FileCheck</name>
    <message numerus="yes">
        <source>; %n records lie beyond the end of the file</source>
        <translation>
            <numerusform>; %n record lies beyond the end of the file</numerusform>
            <numerusform>; %n records lie beyond the end of the file</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 bytes</source>
        <comment>a file's size</comment>
        <translation>
            <numerusform>%1 byte</numerusform>
            <numerusform>%1 bytes</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FindWindow</name>
    <message numerus="yes">
        <source>%n fields hold it.</source>
        <translation>
            <numerusform>%n field holds it.</numerusform>
            <numerusform>%n fields hold it.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n fields changed</source>
        <translation>
            <numerusform>%n field changed</numerusform>
            <numerusform>%n fields changed</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ModMerge</name>
    <message numerus="yes">
        <source>%n fields</source>
        <translation>
            <numerusform>%n field</numerusform>
            <numerusform>%n fields</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n tables</source>
        <translation>
            <numerusform>%n table</numerusform>
            <numerusform>%n tables</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n other bytes</source>
        <translation>
            <numerusform>%n other byte</numerusform>
            <numerusform>%n other bytes</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>RecordSelector</name>
    <message numerus="yes">
        <source>%n fields changed</source>
        <translation>
            <numerusform>%n field changed</numerusform>
            <numerusform>%n fields changed</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Session</name>
    <message numerus="yes">
        <source>Recovered %n unsaved steps of %1</source>
        <translation>
            <numerusform>Recovered %n unsaved step of %1</numerusform>
            <numerusform>Recovered %n unsaved steps of %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Applied %1: %n bytes changed</source>
        <translation>
            <numerusform>Applied %1: %n byte changed</numerusform>
            <numerusform>Applied %1: %n bytes changed</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The mods cannot be applied. Nothing was changed.</source>
        <translation>
            <numerusform>The mod cannot be applied. Nothing was changed.</numerusform>
            <numerusform>The mods cannot be applied. Nothing was changed.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n bytes outside every field cannot be carried over to the %1 release.</source>
        <translation>
            <numerusform>%n byte outside every field cannot be carried over to the %1 release.</numerusform>
            <numerusform>%n bytes outside every field cannot be carried over to the %1 release.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n mods</source>
        <translation>
            <numerusform>%n mod</numerusform>
            <numerusform>%n mods</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Apply %n Mods</source>
        <translation>
            <numerusform>Apply %n Mod</numerusform>
            <numerusform>Apply %n Mods</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Exported %1: %n bytes changed</source>
        <translation>
            <numerusform>Exported %1: %n byte changed</numerusform>
            <numerusform>Exported %1: %n bytes changed</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n fields</source>
        <translation>
            <numerusform>%n field</numerusform>
            <numerusform>%n fields</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n other bytes</source>
        <translation>
            <numerusform>%n other byte</numerusform>
            <numerusform>%n other bytes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Imported %1: %n fields changed</source>
        <translation>
            <numerusform>Imported %1: %n field changed</numerusform>
            <numerusform>Imported %1: %n fields changed</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n steps</source>
        <translation>
            <numerusform>%n step</numerusform>
            <numerusform>%n steps</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n bytes that follow could not be read and are kept in %1.</source>
        <translation>
            <numerusform>%n byte that follows could not be read and is kept in %1.</numerusform>
            <numerusform>%n bytes that follow could not be read and are kept in %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 holds %n bytes outside every field, which only the %2 release takes.</source>
        <translation>
            <numerusform>%1 holds %n byte outside every field, which only the %2 release takes.</numerusform>
            <numerusform>%1 holds %n bytes outside every field, which only the %2 release takes.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TableModel</name>
    <message numerus="yes">
        <source>%n fields changed</source>
        <translation>
            <numerusform>%n field changed</numerusform>
            <numerusform>%n fields changed</numerusform>
        </translation>
    </message>
</context>
</TS>