// Callbacks of controls whose operations are not built yet: they give their
// right-click help and otherwise do nothing.
#pragma once

// Each takes panel, control and event as the UI passes them along with data, e1 and e2; the
// definitions act on the first three alone and return 0 in every case.
int CC_CheckStep1(int panel, int control, int event, void* data, int e1, int e2);
int CC_CheckStep2(int panel, int control, int event, void* data, int e1, int e2);
int CC_ButtonAcceptObject1(int panel, int control, int event, void* data, int e1, int e2);
int CC_ButtonAcceptObject2(int panel, int control, int event, void* data, int e1, int e2);
int CC_ButtonDoFit(int panel, int control, int event, void* data, int e1, int e2);
int CC_ButtonSaveCalValues(int panel, int control, int event, void* data, int e1, int e2);
int CC_DiscardCalibration(int panel, int control, int event, void* data, int e1, int e2);
// The two flash callbacks are declared with the same form as the calibration ones, so they can be
// registered the same way.
int CC_WriteXFLASH(int panel, int control, int event, void* data, int e1, int e2);
int CC_ReadXFLASH(int panel, int control, int event, void* data, int e1, int e2);
int CC_DROPrs232mode(int panel, int control, int event, void* data, int e1, int e2);
int CC_NUMsample(int panel, int control, int event, void* data, int e1, int e2);
int CC_NUMinctime(int panel, int control, int event, void* data, int e1, int e2);
int CC_PICBTNrecfile(int panel, int control, int event, void* data, int e1, int e2);
// Start and stop of recording share this form; neither is able to report a failure, because the
// result is fixed at 0.
int CC_CBTNStartRecord(int panel, int control, int event, void* data, int e1, int e2);
int CC_PICBTNStopRecord(int panel, int control, int event, void* data, int e1, int e2);
// The connection callbacks from here to the end have the same signature and the same help-only
// behaviour as every other callback in this header.
int CC_TOGGBTNConnect(int panel, int control, int event, void* data, int e1, int e2);
int CC_CBTNTryToConnect(int panel, int control, int event, void* data, int e1, int e2);
int CC_CBTNAcceptComSetting(int panel, int control, int event, void* data, int e1, int e2);
int CC_CBTNDiscardComSetting(int panel, int control, int event, void* data, int e1, int e2);
int CC_CBTNChangeBaudRate(int panel, int control, int event, void* data, int e1, int e2);
int CC_DROPBaudRate(int panel, int control, int event, void* data, int e1, int e2);
int CC_NUMrs232comport(int panel, int control, int event, void* data, int e1, int e2);
// Spelled as it stands; a registration has to use the identical name.
int CC_EDITIpAdress(int panel, int control, int event, void* data, int e1, int e2);
