// The sign-in screen's only door to the server: both calls in one object, so the screen can be
// driven by a stand-in in tests. Both ask for data and errors together and still count any error
// as a failure; they resolve with the reply or reject with a failure value whose `message` the
// screen shows as it is.
import { loadGraphQL } from '../query/loadGraphQL';
import type { ExamRecord, StudentRecord } from '../../store/types';

export interface StudentLoginReply {
  token: string;
  student: StudentRecord;
}

export interface RedeemExamCodeReply extends StudentLoginReply {
  examMeta: ExamRecord;
}

export interface RedeemExamCodeInput {
  code: string;
  firstName: string;
  lastName: string;
  isResuming: boolean;
}

export interface LoginApi {
  studentLogin(studentId: string, password: string): Promise<StudentLoginReply>;
  redeemExamCode(input: RedeemExamCodeInput): Promise<RedeemExamCodeReply>;
}

function replyOrFailure<T extends { token?: string }>(
  failureFromResult: (result: { errors?: ReadonlyArray<unknown> | null }) => Error | null,
  result: { data?: Record<string, unknown> | null; errors?: ReadonlyArray<unknown> | null },
  field: string,
): T {
  const failure = failureFromResult(result);
  if (failure) throw failure;
  const reply = result.data?.[field] as T | null | undefined;
  // A reply without a token cannot sign anybody in; the caller shows its fall-back text.
  if (!reply?.token) throw new Error('');
  return reply;
}

export const loginApi: LoginApi = {
  async studentLogin(studentId, password) {
    const { client, failureFromResult, STUDENT_LOGIN, STUDENT_LOGIN_OPTIONS } = await loadGraphQL();
    const result = await client.mutate({
      mutation: STUDENT_LOGIN,
      variables: { studentId, password },
      ...STUDENT_LOGIN_OPTIONS,
    });
    return replyOrFailure<StudentLoginReply>(failureFromResult, result, 'studentLogin');
  },
  async redeemExamCode(input) {
    const { client, failureFromResult, REDEEM_EXAM_CODE, REDEEM_EXAM_CODE_OPTIONS } = await loadGraphQL();
    const result = await client.mutate({
      mutation: REDEEM_EXAM_CODE,
      variables: { input },
      ...REDEEM_EXAM_CODE_OPTIONS,
    });
    return replyOrFailure<RedeemExamCodeReply>(failureFromResult, result, 'redeemExamCode');
  },
};

export default loginApi;
