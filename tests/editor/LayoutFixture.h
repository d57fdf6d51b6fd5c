#pragma once

#include <juce_core/juce_core.h>

namespace LayoutTest
{
// A document with every control type the builder knows, the shipped ones in their style
// variants, on one 1000 by 700 page. Its code is "FIX"; it includes "nested.xml" (code
// "NEST"), which addFixtureDocuments provides.
const char* const fixtureLayout = R"XML(<?xml version="1.0" encoding="utf-8"?>
<Product Name="Fixture" Code="FIX" Width="1000" Height="700">
  <MainWindow>
    <Panel ID="panel_all" Name="ALL" Color="0xFF2A2A30">
      <Parameter ID="grp_All" Type="Group" Label="EVERY CONTROL TYPE" LabelColor="0xFFE3E3E3" LabelPosition="Center" PosX="5" PosY="5" Width="width-10" Height="height-10"/>

      <Parameter ID="knb_Img" Type="ImgKnob" PosX="30" PosY="40" Width="64" Height="64" Min="0" Max="10" Default="2.5">
        <ImgKnob KnobImage="knob_strip.png" Frames="32"/>
      </Parameter>
      <Parameter ID="btn_ImgLatch" Type="ImgButton" PosX="110" PosY="40" Width="60" Height="30" Default="1">
        <ImgButton ButtonImage="button_strip.png" Frames="3" ButtonType="Latch"/>
      </Parameter>
      <Parameter ID="btn_ImgMomentary" Type="ImgButton" HelpText="Repeats while held" PosX="110" PosY="80" Width="60" Height="30">
        <ImgButton ButtonImage="button_strip.png" Frames="3" ButtonType="latch"/>
      </Parameter>
      <Parameter ID="btn_Square" Type="SquareButton" Label="Square" LabelColor="0xFFFFD080" PosX="200" PosY="60" Width="70" Height="30" Shadow="0xFF000000,6,2,2">
        <SquareButton TextOn="ON" TextOff="OFF" Color="0xFF405060"/>
      </Parameter>
      <Parameter ID="btn_SquarePush" Type="SquareButton" Label="Push" PosX="200" PosY="100" Width="70" Height="30">
        <SquareButton ButtonType="Momentary" Style="Round" Color="0xFF605040"/>
      </Parameter>
      <Parameter ID="btn_Svg" Type="SVGButton" Label="SVG" PosX="330" PosY="40" Width="40" Height="40">
        <SVGButton SVGFile="icon.svg" ButtonType="latching" LabelPosition="Left"/>
      </Parameter>
      <Parameter ID="btn_SvgPush" Type="SVGButton" HelpText="A triangle" PosX="380" PosY="40" Width="40" Height="40">
        <SVGButton SVGFile="icon.svg" ButtonType="Push"/>
      </Parameter>
      <Parameter ID="btn_Single" Type="SingleImgButton" HelpText="Opens the settings" PosX="430" PosY="40" Width="40" Height="40">
        <SingleImgButton ButtonImage="gears_w128.png" Opacity="0.75"/>
      </Parameter>
      <Parameter ID="btn_SingleDead" Type="SingleImgButton" PosX="430" PosY="90" Width="40" Height="40">
        <SingleImgButton ButtonImage="cancel_w128.png" Mouse="False"/>
      </Parameter>
      <Parameter ID="sld_Img" Type="ImgSlider" PosX="500" PosY="30" Width="40" Height="120" Default="0.5" Shadow="0xFF000000,4,0,2">
        <ImgSlider SliderImage="fader_thumb.png" SliderBackground="fader_track.png"/>
      </Parameter>
      <Parameter ID="sld_Plain" Type="Slider" Label="Plain" PosX="570" PosY="40" Width="240" Height="24" Min="0" Max="100" Step="1" Default="40">
        <Slider LabelWidth="50"/>
      </Parameter>
      <Parameter ID="sld_Vertical" Type="Slider" Label="" PosX="850" PosY="40" Width="40" Height="110">
        <Slider Orientation="Vertical"/>
      </Parameter>

      <Parameter ID="sld_Custom" Type="CustomSlider" Label="Custom Slider" LabelColor="0xFFC8C8CA" PosX="30" PosY="190" Width="200" Height="30" Default="0.5">
        <CustomSlider Color="0xFFC8C8FA"/>
      </Parameter>
      <Parameter ID="sld_KnobVol" Type="CustomKnob" Label="" LabelColor="0xFFE3E8C8" PosX="260" PosY="170" Width="50" Height="50">
        <CustomKnob BackgroundColor="0xFF888084" OutlineColor="" NotchColor="0xFF282020" InnerLabel="VOL"/>
      </Parameter>
      <Parameter ID="sld_KnobBig" Type="CustomKnob" Label="Knob" PosX="330" PosY="160" Width="80" Height="80" Default="0.25" Shadow="0xFF8080FF,20,0,0">
        <CustomKnob BackgroundColor="0xFF242420" OutlineColor="0xFFA0A0A0" NotchColor="0xFFB8B0B0" ShowTextBox="true"/>
      </Parameter>
      <Parameter ID="cmb_Plain" Type="ComboBox" Label="Combo" PosX="510" PosY="190" Width="120" Height="26" Default="2.7">
        <ComboBox LabelPosition="Left">
          <Item ID="1" Text="One"/>
          <Item ID="2" Text="Two"/>
          <Item ID="3" Text="Three"/>
          <Item ID="0" Text="Zero"/>
          <Item ID="4" Text=""/>
        </ComboBox>
      </Parameter>
      <Parameter ID="cmb_CustomTop" Type="CustomComboBox" Label="Tuning:" LabelColor="0xFFC8C8CA" PosX="660" PosY="190" Width="140" Height="28" Default="2">
        <CustomComboBox LabelPosition="Top" TextColor="0xFFD8D0D0" DrawArrow="False" AnimationTime="0" ItemHeight="24">
          <Item ID="1" Text="A = 439 Hz"/>
          <Item ID="2" Text="A = 440 Hz"/>
          <Item ID="3" Text="A = 441 Hz"/>
        </CustomComboBox>
      </Parameter>
      <Parameter ID="cmb_CustomLeft" Type="CustomComboBox" Label="Left:" PosX="870" PosY="190" Width="100" Height="28" Default="1">
        <CustomComboBox AnimationTime="0">
          <Item ID="1" Text="X"/>
          <Item ID="2" Text="Y"/>
        </CustomComboBox>
      </Parameter>

      <Parameter ID="cmb_Menu" Type="CustomComboBox" PosX="30" PosY="250" Width="34" Height="34" Default="1">
        <CustomComboBox MenuMode="True" AnimationTime="0" ItemWidth="180" ItemHeight="26" BackgroundColor="0xFA404040">
          <Item ID="1" Text="Initialize Program"/>
          <Item ID="2" Text="Delete Program"/>
        </CustomComboBox>
      </Parameter>
      <Parameter ID="tgl_Plain" Type="ToggleButton" Label="Toggle" PosX="80" PosY="250" Width="100" Height="24" Default="1"/>
      <Parameter ID="rad_A" Type="RadioButton" Label="A" PosX="200" PosY="250" Width="40" Height="24" Default="1">
        <RadioButton GroupID="7" Edge="Left" OffColor="0xFF202020" OnColor="0xFFE0E0E0"/>
      </Parameter>
      <Parameter ID="rad_B" Type="RadioButton" Label="B" PosX="last+40" PosY="last" Width="last+0" Height="last+0">
        <RadioButton GroupID="7" Edge="Right"/>
      </Parameter>
      <Parameter ID="btn_Text" Type="TextButton" Label="Show Parameters" PosX="300" PosY="250" Width="150" Height="30" Shadow="0xFF000000,4,0,0">
        <Restriction ShowIf="Windows Mac"/>
        <TextButton Color="0x20FFFFFF"/>
      </Parameter>
      <Parameter ID="btn_StandaloneOnly" Type="TextButton" Label="Device Settings" PosX="300" PosY="290" Width="150" Height="30">
        <Restriction ShowIf="Standalone" HideIf="Android"/>
        <TextButton Color="0x20FFFFFF"/>
      </Parameter>
      <Parameter ID="" Type="Label" PosX="480" PosY="250" Width="200" Height="24">
        <Label Mouse="True" Color="0xFFFFD080" Justify="center"> 	Click	me  </Label>
      </Parameter>
      <Parameter ID="lbl_Italic" Type="Label" PosX="480" PosY="280" Width="240" Height="30">
        <Label Style="Italic" FontFace="serif-font.ttf" Justify="Right" Color="0xFFB0B0B0">More products</Label>
      </Parameter>
      <Parameter ID="lbl_Bold" Type="Label" PosX="740" PosY="250" Width="200" Height="24">
        <Label Style="Bold" BackgroundColor="0xFF000000">Bold on black</Label>
      </Parameter>
      <Parameter ID="pad_XY" Type="PadXY" Label="Pad" PosX="880" PosY="440" Width="100" Height="100">
        <PadXY BackgroundImage="pad_face.png" KnobImage="pad-handle.png" MarginX="10" MarginY="10" ParameterID_X="sld_PadX" ParameterID_Y="sld_PadY"/>
      </Parameter>

      <Parameter ID="vu_Needle" Type="NeedleVuMeter" PosX="30" PosY="330" Width="120" Height="70">
        <NeedleVuMeter BackgroundImage="needle_face.png" NeedleImage="needle_strip.png" Frames="16"/>
      </Parameter>
      <Parameter ID="kbd_Notes" Type="Keyboard" PosX="30" PosY="585" Width="450" Height="96">
        <Keyboard Channel="3"/>
      </Parameter>
      <Parameter ID="htm_Page" Type="HtmlView" PosX="500" PosY="575" Width="230" Height="110">
        <HtmlView Color="0xFF101018" src="../pages/help_eula.htm"/>
      </Parameter>
      <Parameter ID="web_Page" Type="CustomWebBrowser" PosX="750" PosY="575" Width="230" Height="110">
        <CustomWebBrowser src="help.htm"/>
      </Parameter>
      <Parameter ID="tbl_List" Type="TableList" PosX="170" PosY="330" Width="260" Height="100">
        <TableList HeaderHeight="22" RowHeight="20" AllowSelection="multi" BackgroundColor="0xFF101010">
          <Column Title="Name" Width="160" Sortable="true"/>
          <Column Title="Value" Width="80" ReadOnly="true" ToolTip="Read only"/>
        </TableList>
      </Parameter>
      <Parameter ID="sel_Slides" Type="ImgSlideSelector" Label="Slides" PosX="460" PosY="340" Width="120" Height="80">
        <ImgSlideSelector SlideImage="slides.png" Frames="3" ShowArrows="true" ArrowColor="0x70FFFFFF"/>
      </Parameter>
      <Parameter ID="txt_Name" Type="TextField" Label="Name:" PosX="600" PosY="340" Width="150" Height="26">
        <TextField LabelWidth="60"/>
      </Parameter>
      <Parameter ID="ted_Single" Type="TextEditor" Label="Notes" PosX="780" PosY="340" Width="190" Height="30">
        <TextEditor Multiline="false" FontSize="40" Color="0xFF101018">  Hello	 world </TextEditor>
      </Parameter>

      <Parameter ID="vu_Segments" Type="vuMeter" PosX="30" PosY="430" Width="24" Height="120">
        <vuMeter Color="0xFF000000" Green="7" Yellow="2" Red="1" dbMin="-60" dbMax="0"/>
      </Parameter>
      <Parameter ID="vu_NoRange" Type="vuMeter" PosX="64" PosY="430" Width="24" Height="120">
        <vuMeter Green="5" Yellow="2" Red="1"/>
      </Parameter>
      <Parameter ID="vu_Zones" Type="vuMeter3" Label="Level" PosX="100" PosY="460" Width="44" Height="100">
        <vuMeter3 HoldPeak="false"/>
      </Parameter>
      <Parameter ID="ani_Ring" Type="ImgAnimation" PosX="170" PosY="460" Width="48" Height="48">
        <ImgAnimation AnimationImage="ring_strip.png" Frames="16"/>
      </Parameter>
      <Parameter ID="mnu_Slide" Type="SlideMenu" Label="MENU" PosX="0" PosY="0" Width="220" Height="300">
        <SlideMenu Color="0xFF303040" ItemHeight="28">
          <Item ID="1" Text="First" Shortcut="Ctrl+1"/>
          <Item ID="2" Text="Second"/>
        </SlideMenu>
      </Parameter>
      <Parameter ID="btn_Rocker" Type="RockerSwitch" Label="Mode" LabelColor="0xFFC8C8CA" PosX="240" PosY="460" Width="100" Height="30" Default="1">
        <RockerSwitch OnLabel="MLT" OffLabel="KEY" Style="Rounded"/>
      </Parameter>
      <Parameter ID="led_Red" Type="LED" PosX="360" PosY="460" Width="24" Height="24">
        <LED Color="0xFFFF2020"/>
      </Parameter>
      <Parameter ID="inc_Nested" Type="Include" PosX="420" PosY="450" Width="260" Height="90">
        <Include File="nested.xml"/>
      </Parameter>
      <Parameter ID="rol_Roller" Type="RollerBox" Label="Roller" PosX="720" PosY="460" Width="140" Height="30" Default="2">
        <RollerBox>
          <Item ID="1" Text="One" Value="10"/>
          <Item ID="2" Text="Two" Value="20"/>
          <Item ID="3" Text="Three" Value="30"/>
        </RollerBox>
      </Parameter>
    </Panel>
  </MainWindow>
</Product>
)XML";

// Included by the fixture: a page of its own with its own code.
const char* const nestedLayout = R"XML(<?xml version="1.0" encoding="utf-8"?>
<Product Name="Nested" Code="NEST" Width="260" Height="90">
  <MainWindow>
    <Panel ID="panel_nested" Name="NESTED" Color="0xFF404858">
      <Parameter ID="btn_Nested" Type="TextButton" Label="Nested button" PosX="10" PosY="10" Width="120" Height="30">
        <TextButton Color="0xFF203040"/>
      </Parameter>
      <Parameter ID="shared_id" Type="CustomSlider" PosX="10" PosY="50" Width="200" Height="24" Default="0.2">
        <CustomSlider Color="0xFFFFC8CA"/>
      </Parameter>
    </Panel>
  </MainWindow>
</Product>
)XML";
} // namespace LayoutTest
